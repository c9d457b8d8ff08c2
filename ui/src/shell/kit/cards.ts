/*
 * The shadow under the cards of a page. A blurred shadow under each of a
 * list's cards costs WebKit's software painter over 100 ms a frame; a sharp
 * line below draws almost alike, for the cost of one more border.
 */
export const cardShadow = 'shadow-[0_1px_0_rgb(0_0_0/0.1)]';
